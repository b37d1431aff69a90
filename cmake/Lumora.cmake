# lumora_library(<layer> SOURCES ... [DEPS ...]): a library target of a src/ folder, named
# lumora_<layer> (core, audio and presets build a second one with their widgets). Headers are
# included as "<layer>/File.h" from src/.
function(lumora_library layer)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_library(lumora_${layer} STATIC ${ARG_SOURCES})
    target_include_directories(lumora_${layer} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(lumora_${layer} PUBLIC ${ARG_DEPS})
endfunction()

# lumora_tests(<name> LABEL <label> [DEPS ...] [REAL_DEVICE <regex>] [JACK_PORTS <regex>]
# [SERVERS <regex>] [EXCLUDE <regex>] [LONG <regex>] [X_SERVER]): one test executable built from every .cpp
# below the calling folder but those whose path matches EXCLUDE (a test tool, or a program of
# its own), each GoogleTest case registered with CTest under the label. Cases whose names match
# REAL_DEVICE play through a real sound server with helper processes; they carry the label
# `realdevice` too, which the ThreadSanitizer run leaves out (it cannot follow the helpers and
# sees races that are none), and run one at a time: each records the one sink, where another's
# sound would mix in.
# Cases whose names match JACK_PORTS make and connect MIDI ports on the shared JACK server: they
# run one at a time, so no case's ports come and go while another picks its port.
# Cases whose names match SERVERS, REAL_DEVICE or JACK_PORTS talk to a real server (a sound
# server, JACK, FTP, a pseudo-terminal's far end): one that stops answering must fail the case
# soon, not hold the run for the default limit, so they end after LUMORA_SERVER_TIMEOUT seconds.
# With X_SERVER the program runs on an X server it starts for itself (Xvfb) instead of the
# offscreen platform: for what only X gives, such as the keyboard's layouts.
# Cases whose names match LONG talk to a server for longer than that by design (a hundred plays
# in a row): they keep the general limit.
set(LUMORA_SERVER_TIMEOUT 60)
set(LUMORA_TEST_TIMEOUT 300)
# A little before CTest's limit a hanging case prints every thread's stack (tests/support).
set(LUMORA_HANG_MARGIN 15)
function(lumora_tests name)
    cmake_parse_arguments(ARG "X_SERVER" "LABEL;REAL_DEVICE;JACK_PORTS;SERVERS;EXCLUDE;LONG" "DEPS"
                          ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE lumora_testsupport ${ARG_DEPS})
    math(EXPR hang "${LUMORA_TEST_TIMEOUT} - ${LUMORA_HANG_MARGIN}")
    math(EXPR server_hang "${LUMORA_SERVER_TIMEOUT} - ${LUMORA_HANG_MARGIN}")
    set(platform "QT_QPA_PLATFORM=offscreen")
    if(ARG_X_SERVER)
        # The test program starts the server and takes the xcb platform itself.
        set(platform "LUMORA_TEST_X_SERVER=1")
    endif()
    set(environment "${platform};LUMORA_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        # A case that cannot run here (no such facility on this machine) shows as skipped, with
        # its reason in the output, never as passed.
        PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${LUMORA_TEST_TIMEOUT}
                   SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
    # The properties that hold a list (the environment, a case's labels) are set in CTest after
    # the discovered cases are known: the discovery's properties are one list themselves, which
    # splits any list inside them, so only its first entry would reach the case.
    set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake)
    file(WRITE ${script} "foreach(test IN LISTS ${name}_TESTS)
  set_tests_properties(\${test} PROPERTIES
                       ENVIRONMENT \"${environment};LUMORA_TEST_HANG_SECONDS=${hang}\")\n")
    if(ARG_REAL_DEVICE)
        file(APPEND ${script} "  if(test MATCHES [==[${ARG_REAL_DEVICE}]==])
    set_tests_properties(\${test} PROPERTIES LABELS \"${ARG_LABEL};realdevice\"
                                             RESOURCE_LOCK sound_server_sink)
  endif()\n")
    endif()
    if(ARG_JACK_PORTS)
        file(APPEND ${script} "  if(test MATCHES [==[${ARG_JACK_PORTS}]==])
    set_tests_properties(\${test} PROPERTIES RESOURCE_LOCK jack_midi_ports)
  endif()\n")
    endif()
    if(ARG_REAL_DEVICE OR ARG_JACK_PORTS OR ARG_SERVERS)
        set(servers "")
        foreach(pattern IN ITEMS ARG_SERVERS ARG_REAL_DEVICE ARG_JACK_PORTS)
            if(${pattern})
                list(APPEND servers "(${${pattern}})")
            endif()
        endforeach()
        list(JOIN servers "|" servers)
        file(APPEND ${script} "  if(test MATCHES [==[${servers}]==])
    set_tests_properties(\${test} PROPERTIES TIMEOUT ${LUMORA_SERVER_TIMEOUT})
    set_tests_properties(\${test} PROPERTIES
                         ENVIRONMENT \"${environment};LUMORA_TEST_HANG_SECONDS=${server_hang}\")
  endif()\n")
    endif()
    if(ARG_LONG)
        file(APPEND ${script} "  if(test MATCHES [==[${ARG_LONG}]==])
    set_tests_properties(\${test} PROPERTIES TIMEOUT ${LUMORA_TEST_TIMEOUT})
    set_tests_properties(\${test} PROPERTIES
                         ENVIRONMENT \"${environment};LUMORA_TEST_HANG_SECONDS=${hang}\")
  endif()\n")
    endif()
    file(APPEND ${script} "endforeach()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()

# lumora_hooks(<library> <symbol>): the library's windows or dialogs register themselves with
# the libraries below before main(), in the file that defines the global <symbol>. Nothing calls
# into that file, so every program linking the library pulls it in by that name.
function(lumora_hooks library symbol)
    target_link_options(${library} INTERFACE "LINKER:--undefined=${symbol}")
endfunction()

# Adds every sub-folder of the calling folder that has a CMakeLists.txt (the platform layers and
# their tests, each of which joins the build once its first file lands).
function(lumora_add_subfolders)
    file(GLOB entries LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
    foreach(dir IN LISTS entries)
        if(IS_DIRECTORY ${dir} AND EXISTS ${dir}/CMakeLists.txt)
            add_subdirectory(${dir})
        endif()
    endforeach()
endfunction()

# lumora_below_windows(<target>...): the rule that nothing below the windows uses a widget. The
# libraries named must not have Qt Widgets (nor Qt PrintSupport, which brings it) anywhere in
# what they link, so a widget header is not even found on their include path; and a program
# that takes in every object of them links without it, so a call from them into a widget, or
# into a library above them, fails the build.
function(lumora_below_windows)
    foreach(library IN LISTS ARGN)
        set(seen "")
        set(pending ${library})
        while(pending)
            list(POP_FRONT pending item)
            if(item IN_LIST seen OR NOT TARGET ${item})
                continue()
            endif()
            list(APPEND seen ${item})
            if(item MATCHES "^Qt6::(Widgets|PrintSupport)$")
                message(FATAL_ERROR "${library} is below the windows but links ${item}")
            endif()
            get_target_property(type ${item} TYPE)
            if(type STREQUAL "INTERFACE_LIBRARY" OR item MATCHES "^Qt6::")
                get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
            else()
                get_target_property(links ${item} LINK_LIBRARIES)
            endif()
            if(links)
                foreach(link IN LISTS links)
                    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
                    list(APPEND pending ${link})
                endforeach()
            endif()
        endwhile()
    endforeach()
    set(main ${CMAKE_BINARY_DIR}/below_windows.cpp)
    file(WRITE ${main} "int main()\n{\n    return 0;\n}\n")
    add_executable(lumora_below_windows ${main})
    set(archives "")
    foreach(target IN LISTS ARGN)
        list(APPEND archives $<TARGET_FILE:${target}>)
    endforeach()
    target_link_options(lumora_below_windows PRIVATE
        LINKER:--whole-archive ${archives} LINKER:--no-whole-archive)
    target_link_libraries(lumora_below_windows PRIVATE ${ARGN})
endfunction()
