# Reads the package's fields from debian/ into CPack's variables, so that what a
# distribution's build writes is written here too, from the same files.

# A field of a stanza of a control file: its first line, then each line that continues it
# without its leading blank.
function(pelmora_control_field stanza field variable)
    if(NOT stanza MATCHES "(^|\n)${field}: ([^\n]*(\n [^\n]*)*)")
        message(FATAL_ERROR "debian/control gives no ${field}")
    endif()
    string(REPLACE "\n " "\n" value "${CMAKE_MATCH_2}")
    set(${variable} "${value}" PARENT_SCOPE)
endfunction()

# A list of relations without the ones dpkg's tools fill in (such as ${shlibs:Depends}):
# CPack asks dpkg-shlibdeps itself.
function(pelmora_control_relations stanza field variable)
    pelmora_control_field("${stanza}" ${field} relations)
    string(REGEX REPLACE [[\$\{[^}]*\}[ ,]*]] "" relations "${relations}")
    string(REGEX REPLACE "[ \n]+" " " relations "${relations}")
    set(${variable} "${relations}" PARENT_SCOPE)
endfunction()

function(pelmora_debian_control folder)
    # A change to either file configures the build again, so the next package carries it.
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
        ${folder}/control ${folder}/changelog)
    file(READ ${folder}/control control)
    string(REGEX REPLACE "\n#[^\n]*" "" control "${control}")
    string(FIND "${control}" "\n\nPackage: " binary)
    if(binary EQUAL -1)
        message(FATAL_ERROR "debian/control describes no binary package")
    endif()
    string(SUBSTRING "${control}" 0 ${binary} source)
    string(SUBSTRING "${control}" ${binary} -1 package)

    pelmora_control_field("${package}" Package name)
    pelmora_control_field("${source}" Maintainer maintainer)
    pelmora_control_field("${source}" Section section)
    pelmora_control_field("${source}" Homepage homepage)
    pelmora_control_relations("${package}" Depends depends)
    pelmora_control_relations("${package}" Recommends recommends)
    pelmora_control_relations("${package}" Suggests suggests)
    # The description's first line is its summary; the lines after it are CPack's
    # description, a line holding only "." an empty one.
    pelmora_control_field("${package}" Description description)
    string(FIND "${description}" "\n" end_of_summary)
    string(SUBSTRING "${description}" 0 ${end_of_summary} summary)
    math(EXPR start_of_text "${end_of_summary} + 1")
    string(SUBSTRING "${description}" ${start_of_text} -1 description)

    # The changelog's newest entry gives the version: the program's own, then Debian's revision.
    file(STRINGS ${folder}/changelog newest LIMIT_COUNT 1)
    if(NOT newest MATCHES "^${name} \\(([^)-]+)-([^)]+)\\)")
        message(FATAL_ERROR "debian/changelog begins with no version of ${name}: ${newest}")
    endif()
    if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
        message(FATAL_ERROR "debian/changelog is at version ${CMAKE_MATCH_1}, the program at ${PROJECT_VERSION}")
    endif()

    set(CPACK_PACKAGE_NAME ${name} PARENT_SCOPE)
    set(CPACK_PACKAGE_CONTACT "${maintainer}" PARENT_SCOPE)
    set(CPACK_DEBIAN_PACKAGE_SECTION ${section} PARENT_SCOPE)
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${homepage} PARENT_SCOPE)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}" PARENT_SCOPE)
    set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${recommends}" PARENT_SCOPE)
    set(CPACK_DEBIAN_PACKAGE_SUGGESTS "${suggests}" PARENT_SCOPE)
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${summary}" PARENT_SCOPE)
    set(CPACK_PACKAGE_DESCRIPTION "${description}" PARENT_SCOPE)
    set(CPACK_DEBIAN_PACKAGE_RELEASE ${CMAKE_MATCH_2} PARENT_SCOPE)
endfunction()
