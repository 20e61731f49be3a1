# The Debian package: `cmake --build build --target deb` builds what the package holds and
# nothing else (no test, no benchmark), then makes build/pelmora_VERSION-1_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR Pelmora)
set(CPACK_PACKAGE_CONTACT "Pelmora support <support@pelmora.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small address book for the desktop")
# Lines of a Debian description: a line holding only "." is an empty one.
set(CPACK_PACKAGE_DESCRIPTION "Pelmora keeps your contacts in one file: for each a name, a postal
address, four telephone and two fax numbers, a web site, two e-mail
addresses and notes. One window shows the list of names beside the chosen
contact's details. It finds a contact by the start of its name, prints
contacts, and opens web sites and e-mail in the desktop's programs.
.
It imports and exports vCard files (versions 2.1, 3.0 and 4.0, as phones,
web mail, Thunderbird and the desktop's address book write them), so
contacts move in from and out to other programs, and it copies the buddy
list of the Pidgin messenger.
.
It synchronizes both ways with an address book on a CardDAV server
(Nextcloud, Radicale, Fastmail, iCloud and others) when asked to, keeping
what other devices wrote into a card and both versions of a contact
changed on both sides.
.
It finds contacts that are one person several times (the same name in
another order or spelling, the same e-mail address or telephone number)
and merges them, keeping every value, with a way back.
.
Each user's contacts live in ~/.local/share/pelmora/contacts.dat, an
SQLite database that Pelmora makes on the first start.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first Debian revision of the program's version: the package's changelog is then
# changelog.Debian.gz, as for any program packaged for Debian.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries come from dpkg-shlibdeps. Beside them, what the program cannot run without:
# the platform plugin that draws its windows (only recommended by Qt), the SQLite driver,
# the desktop's opener and the face every window is laid out for.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, xdg-utils, fonts-liberation2")
# Faces for names in Chinese, Japanese and Korean, emoji in colour on screen and in outline
# on paper, and the printing system: without them such names show as boxes and nothing
# prints, but the program runs.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk | fonts-wqy-microhei, fonts-noto-color-emoji, fonts-symbola, cups")
# A viewer for the compiled help (the pages open in the browser without one) and the
# messenger whose buddy list the import copies.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "xchm, pidgin")
# The programs are stripped as Debian's own packages are: no debugging sections, no symbols
# nothing links against, no compiler notes (.comment).
set(CPACK_STRIP_FILES OFF)
set(CPACK_PELMORA_STRIP ${CMAKE_STRIP})
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripPrograms.cmake)
include(CPack)

# cpack installs what is built and builds nothing itself; the deb target builds first what
# the package holds.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
add_custom_target(deb
    COMMAND ${CMAKE_CPACK_COMMAND} -G DEB --config ${CMAKE_BINARY_DIR}/CPackConfig.cmake
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    VERBATIM USES_TERMINAL)
add_dependencies(deb pelmora help_file man_pages)
