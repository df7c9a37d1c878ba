# Holds the tree to its direction of dependence: the core includes nothing of the simulator or of
# a platform, the simulator nothing of a platform; and neither library, once built, needs a
# window system, Emscripten or the headless platform. Run as
#   cmake -DSOURCE_DIR=... -DNM=... -DLIBRARIES="core.a;simulator.a" -P layout_check.cmake
set(failures "")
set(checked 0)

function(check_includes folder forbidden)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.hpp")
    foreach(source IN LISTS sources)
        math(EXPR checked "${checked} + 1")
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include")
        foreach(line IN LISTS includes)
            if(line MATCHES "${forbidden}")
                file(RELATIVE_PATH where "${SOURCE_DIR}" "${source}")
                list(APPEND failures "${where}: ${line}")
            endif()
        endforeach()
    endforeach()
    set(failures "${failures}" PARENT_SCOPE)
    set(checked ${checked} PARENT_SCOPE)
endfunction()

check_includes(core "[<\"](simulator|platform)/|[<\"](SDL|emscripten|X11)[/.]")
check_includes(simulator "[<\"]platform/|[<\"](SDL|emscripten|X11)[/.]")
if(checked LESS 20)
    message(FATAL_ERROR "only ${checked} sources found under ${SOURCE_DIR}: wrong folder?")
endif()

foreach(library IN LISTS LIBRARIES)
    if(NOT EXISTS "${library}")
        message(FATAL_ERROR "no library ${library}")
    endif()
    execute_process(COMMAND ${NM} --undefined-only --demangle "${library}"
                    OUTPUT_VARIABLE undefined RESULT_VARIABLE status)
    if(NOT status EQUAL 0 OR undefined STREQUAL "")
        message(FATAL_ERROR "${NM} could not read ${library}")
    endif()
    string(REGEX MATCHALL "[^\n]*(SDL_|emscripten_|XOpenDisplay|HeadlessPlatform)[^\n]*" needs
           "${undefined}")
    foreach(symbol IN LISTS needs)
        get_filename_component(name "${library}" NAME)
        list(APPEND failures "${name} needs ${symbol}")
    endforeach()
endforeach()

if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "wrong-way dependencies:\n  ${text}")
endif()
list(LENGTH LIBRARIES libraries)
message(STATUS "${checked} sources and ${libraries} libraries depend only inwards")
