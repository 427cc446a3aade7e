// Resource ids of Quorvel.exe, shared by the resource script and the program.
#pragma once

#define IDI_QUORVEL 1            // the icon group
#define IDI_QUORVEL_IMAGE 30001  // its one 32 x 32 image
#define IDB_BACKDROP 2
#define IDR_HEAD_JPEG 3
// The head drawn for layouts at more than 96 dpi, named by the DPI it is drawn for.
#define IDB_HEAD_120 120
#define IDB_HEAD_144 144
#define IDB_HEAD_168 168
#define IDB_HEAD_192 192
#define IDB_HEAD_240 240
#define IDB_HEAD_288 288
#define IDB_HEAD_384 384
