# Sources are found by globbing, so adding a file edits no shared list. CMake's automoc step under Ninja
# only reruns when a file it saw before changes, so a Q_OBJECT header added by a re-run glob would never
# be moc'ed and the build would fail to link with missing signals. When a target's source list changes
# we drop its automoc timestamp, which makes Ninja run the step again.
function(tivora_track_sources target)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt)
    string(JOIN "\n" content ${ARGN})
    set(previous "")
    if(EXISTS ${list_file})
        file(READ ${list_file} previous)
    endif()
    if(NOT previous STREQUAL content)
        file(WRITE ${list_file} "${content}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
endfunction()
