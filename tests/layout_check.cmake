# Holds the tree to its direction of dependence, as a test beside what the build itself holds
# (each library sees only the include folders of what it links): each part of the core
# includes only the parts below it, and none of it the simulator, a platform, a program or a
# window system; the simulator includes no platform and no program; a platform includes no
# simulator and no program. And no library of the core or the simulator, once built, needs a
# window system, Emscripten or a platform's code. Run as
#   cmake -DSOURCE_DIR=... -DNM=... -DLIBRARIES="core_base.a;...;simulator.a" -P layout_check.cmake
set(failures "")
set(checked 0)

function(check_includes folder forbidden)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.hpp")
    if(NOT sources)
        message(FATAL_ERROR "no sources under ${SOURCE_DIR}/${folder}: wrong folder?")
    endif()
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

# A folder named anywhere in an include's path, also after "../".
set(outside_core "[<\"/.](simulator|platform|programs)/|[<\"](SDL|emscripten|X11)[/.]")
check_includes(core/base "${outside_core}|[/.](picture|entry|present|runtime)/")
check_includes(core/picture "${outside_core}|[/.](entry|present|runtime)/")
check_includes(core/entry "${outside_core}|[/.](picture|present|runtime)/")
check_includes(core/present "${outside_core}|[/.](entry|runtime)/")
check_includes(core/runtime "${outside_core}")
check_includes(simulator "[<\"/.](platform|programs)/|[<\"](SDL|emscripten|X11)[/.]")
check_includes(platform "[<\"/.](simulator|programs)/")
if(checked LESS 80)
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
    string(REGEX MATCHALL "[^\n]*(SDL_|emscripten_|XOpenDisplay|sdl::|web::|headless::)[^\n]*"
           needs "${undefined}")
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
