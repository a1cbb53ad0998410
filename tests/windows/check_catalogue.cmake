# Fails when a catalogue is behind the sources (a text of the program is missing from it, or it
# holds one the program no longer has) or leaves a text untranslated.
#
#     cmake -DLUPDATE=<lupdate> -DSOURCES=<list file> -DINCLUDE=<dir> -DWORK=<dir> -DCATALOGUES=<a.ts;b.ts> -P check_catalogue.cmake
file(MAKE_DIRECTORY ${WORK})
set(failed FALSE)
foreach(catalogue IN LISTS CATALOGUES)
    get_filename_component(name ${catalogue} NAME)
    set(copy ${WORK}/${name})
    configure_file(${catalogue} ${copy} COPYONLY)
    # As the update_translations target runs it, into the copy.
    execute_process(COMMAND ${LUPDATE} @${SOURCES} -I ${INCLUDE} -locations none -no-obsolete -silent -ts ${copy}
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "lupdate failed on ${name}")
    endif()
    file(READ ${catalogue} before)
    file(READ ${copy} after)
    if(NOT before STREQUAL after)
        message(SEND_ERROR "${name} is behind the sources: run cmake --build <build> --target update_translations, "
                           "then translate what it marks unfinished")
        set(failed TRUE)
    endif()
    # Each message whose translation is unfinished, by its source text (its semicolons, as in
    # "&amp;", kept from splitting the list).
    string(REPLACE ";" "@semicolon@" unsplit "${after}")
    string(REGEX MATCHALL "<source>[^<]*</source>[ \n\r\t]*<translation type=\"unfinished\"" open "${unsplit}")
    foreach(message IN LISTS open)
        string(REGEX REPLACE "<source>([^<]*)</source>.*" "\\1" text "${message}")
        string(REPLACE "@semicolon@" ";" text "${text}")
        string(REPLACE "&amp;" "&" text "${text}")
        message(SEND_ERROR "${name}: untranslated: ${text}")
        set(failed TRUE)
    endforeach()
endforeach()
if(failed)
    message(FATAL_ERROR "the catalogues are not complete")
endif()
message(STATUS "every catalogue holds every text of the program, translated")
