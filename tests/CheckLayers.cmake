# cmake -DSOURCE_DIR=... -P CheckLayers.cmake: fails when a file of the program includes one of
# a higher layer, so that the arrows between the folders keep running one way.
#
# The layers from the top: start-up, the windows, the printout, the messenger import and the
# vCard codec they run, the skin, the controls it paints, the canvas it paints through, the store, the
# program's pictures, and the CardDAV client, which knows nothing of the program. A file may include files of its own layer and of the layers below it.
# Tests and tools stand above them all and are not checked.
set(layers app ui print import vcard skin controls canvas store resources carddav)

# The layer of a file or an include, by its path from the source folder; empty when it is none.
function(layer_of path result)
    if(path MATCHES "^skin/(SkinCanvas|Rasterise|SkinColors)\\.")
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
        list(FIND layers ${own} ownRank)
        file(STRINGS "${SOURCE_DIR}/${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
            if(included MATCHES "\\.moc$")
                continue()
            endif()
            layer_of("${included}" theirs)
            if(theirs STREQUAL "")
                string(APPEND faults "  ${source} includes \"${included}\", which is in no layer\n")
                continue()
            endif()
            list(FIND layers ${theirs} theirRank)
            if(theirRank LESS ownRank)
                string(APPEND faults "  ${source} (${own}) includes ${included} (${theirs}, a higher layer)\n")
            endif()
        endforeach()
    endforeach()
endforeach()

if(faults)
    message(FATAL_ERROR "Includes against the layers:\n${faults}")
endif()
