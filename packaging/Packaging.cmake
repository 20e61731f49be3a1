# The Debian package: `cmake --build build --target deb` builds what the package holds and
# nothing else (no test, no benchmark), then makes build/pelmora_VERSION-1_ARCH.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_VENDOR Pelmora)
# Both routes to a package, this one and dpkg-buildpackage, write what debian/ says: the
# relations, description, maintainer and section from debian/control, the Debian revision
# from debian/changelog.
include(${CMAKE_CURRENT_LIST_DIR}/DebianControl.cmake)
pelmora_debian_control(${PROJECT_SOURCE_DIR}/debian)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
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
