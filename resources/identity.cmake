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

# The project has no public address yet. Once it has one: the maintainer of
# the packages (name <address>), and the web folder that holds the screenshots
# in docs/ (AppStream lists screenshots by web address only; none while empty).
set(QUORVEL_MAINTAINER "Mendravik")
set(QUORVEL_SCREENSHOTS_URL "")
