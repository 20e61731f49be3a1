# The Debian package: `cpack -G DEB` in the build folder makes pelmora_VERSION_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR Pelmora)
set(CPACK_PACKAGE_CONTACT "Pelmora support <support@pelmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small address book for the desktop")
set(CPACK_PACKAGE_DESCRIPTION "Pelmora keeps your contacts in one file: for each a name, a postal
address, four telephone and two fax numbers, a web site, two e-mail
addresses and notes. One window shows the list of names beside the chosen
contact's details. It finds a contact by the start of its name, prints
contacts, copies the buddy list of the Pidgin messenger, and opens web
sites and e-mail in the desktop's programs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries come from dpkg-shlibdeps. The rest is what the program reaches at run time:
# the platform plugin that draws its windows (only recommended by Qt), the SQLite driver, the
# desktop's opener and fonts for every script a name may be written in, emoji on paper included.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, xdg-utils, fonts-liberation2, \
fonts-noto-cjk | fonts-wqy-microhei, fonts-noto-color-emoji, fonts-symbola")
# A viewer for the compiled help (the pages open in the browser without one), the messenger
# whose buddy list the import copies, and the printing system.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xchm, pidgin, cups")
include(CPack)
