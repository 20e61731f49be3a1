# cmake -DSOURCE_DIR=... -P CheckLayers.cmake: fails when a file of the program includes a file
# of a layer it does not stand on, so that the arrows between the folders keep running one way.
#
# Each layer with the layers it may include, besides its own. From the top: start-up; the
# windows; the sync engine over the store, the vCard codec and the CardDAV client; the
# printout; the messenger; the vCard codec; the CardDAV client, which knows HTTP and XML but no
# contact, table or window; the skin, the controls it paints and the canvas it paints through;
# the store; the desktop's services (boxes, the error report, the opener, the look); the
# program's pictures. Tests and tools stand above them all and are not checked.
set(uses_app      ui sync print messenger vcard carddav skin controls canvas store desktop resources)
set(uses_ui       sync print messenger vcard carddav skin controls canvas store desktop resources)
set(uses_sync     vcard carddav store desktop)
set(uses_print    store desktop resources)
set(uses_messenger desktop)
set(uses_vcard    store desktop)
set(uses_carddav  "")
set(uses_skin     controls canvas desktop resources)
set(uses_controls "")
set(uses_canvas   "")
set(uses_store    desktop resources)
set(uses_desktop  resources)
set(uses_resources "")
cmake_policy(VERSION 3.25)
set(layers app ui sync print messenger vcard carddav skin controls canvas store desktop resources)

# The layer of a file or an include, by its path from the source folder; empty when it is none.
function(layer_of path result)
    if(path MATCHES "^skin/canvas/")
        set(${result} canvas PARENT_SCOPE)
        return()
    endif()
    string(REGEX MATCH "^[^/]+" folder "${path}")
    list(FIND layers "${folder}" index)
    if(index EQUAL -1)
        set(${result} "" PARENT_SCOPE)
    else()
        set(${result} ${folder} PARENT_SCOPE)
    endif()
endfunction()

set(faults "")
foreach(folder IN LISTS layers)
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/${folder}") # the canvas lies inside skin/
        continue()
    endif()
    file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(source IN LISTS sources)
        layer_of("${source}" own)
        file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
            if(included MATCHES "\\.moc$")
                continue()
            endif()
            layer_of("${included}" theirs)
            if(theirs STREQUAL "")
                string(APPEND faults "  ${source} includes \"${included}\", which is in no layer\n")
            elseif(NOT theirs STREQUAL own AND NOT theirs IN_LIST uses_${own})
                string(APPEND faults "  ${source} (${own}) includes ${included} (${theirs}, not a layer it stands on)\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes against the layers:\n${faults}")
endif()
