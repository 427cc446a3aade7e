// Resource ids of Quorvel.exe, shared by the resource script and the program.
#pragma once

#define IDI_QUORVEL 1            // the icon group
#define IDI_QUORVEL_IMAGE 30001  // its one 32 x 32 image
#define IDB_BACKDROP 2
#define IDR_HEAD_JPEG 3
