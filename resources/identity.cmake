# Who the program says it is, once for the version record, the manifest, the
# desktop entry and the metainfo.
set(QUORVEL_INTERNAL_NAME "Quorvel")
# The name every text uses, and so the name in the menu, the dock and Open With;
# the product name is the version record's.
set(QUORVEL_NAME "Quorvel")
set(QUORVEL_PRODUCT_NAME "Zazodazevi")
set(QUORVEL_COMPANY "Mendravik")
set(QUORVEL_FILE_DESCRIPTION "BlockLand unbanner")
set(QUORVEL_COMMENTS "Put this file in the BlockLand0002 Folder before use!")
set(QUORVEL_DESCRIPTION "This program clears your ban list on BlockLand")
set(QUORVEL_APP_ID "com.mendravik.Quorvel")
# The command that clears the lists of the game folders it is given, for hosts
# without a display and for scripts: its file name and what its version
# record says it is.
set(QUORVEL_COMMAND "quorvel-clear")
set(QUORVEL_COMMAND_DESCRIPTION "BlockLand unbanner for the command line")
# The GTK window's file name, and its launcher's, which enters the game folder
# and starts the window there.
set(QUORVEL_GTK_PROGRAM "quorvel")
set(QUORVEL_LAUNCHER "quorvel-open")

# The project has no public address yet. Once it has one: the maintainer of
# the packages (name <address>), and the web folder that holds the screenshots
# in docs/ (AppStream lists screenshots by web address only; none while empty).
set(QUORVEL_MAINTAINER "Mendravik")
set(QUORVEL_SCREENSHOTS_URL "")
