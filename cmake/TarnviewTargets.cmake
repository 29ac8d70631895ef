# Shared settings for every target of the project.

# The program folder as a user receives it: executable and libraries side by side.
set(TARNVIEW_DIST_DIR ${CMAKE_BINARY_DIR}/tarnview)
set(TARNVIEW_TEST_DIR ${CMAKE_BINARY_DIR}/tests)
# An installed tree keeps the same program folder under lib/; the commands are linked into bin/.
set(TARNVIEW_INSTALL_DIR lib/tarnview)

if(TARNVIEW_SANITIZE)
  add_compile_options(-fsanitize=${TARNVIEW_SANITIZE} -fno-omit-frame-pointer
                      -fno-sanitize-recover=all)
  add_link_options(-fsanitize=${TARNVIEW_SANITIZE})
endif()

# Warnings as errors and hidden symbols on our own code only.
function(tarnview_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    C_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/include)
endfunction()

# A shared library of the program folder, found by its neighbours through $ORIGIN.
function(tarnview_shared_library target)
  add_library(${target} SHARED ${ARGN})
  tarnview_defaults(${target})
  set_target_properties(${target} PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${TARNVIEW_DIST_DIR}
    INSTALL_RPATH "$ORIGIN"
    BUILD_RPATH "$ORIGIN"
    PREFIX "")
  target_link_options(${target} PRIVATE -Wl,--no-undefined)
  install(TARGETS ${target} LIBRARY DESTINATION ${TARNVIEW_INSTALL_DIR}
          PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
endfunction()

# A program of the program folder.
function(tarnview_executable target)
  add_executable(${target} ${ARGN})
  tarnview_defaults(${target})
  set_target_properties(${target} PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY ${TARNVIEW_DIST_DIR}
    INSTALL_RPATH "$ORIGIN"
    BUILD_RPATH "$ORIGIN")
  install(TARGETS ${target} RUNTIME DESTINATION ${TARNVIEW_INSTALL_DIR})
  tarnview_command_link(${target})
endfunction()

# bin/NAME, a relative link to the program in the installed program folder, so that the
# program finds its libraries, plug-in and data beside itself wherever the tree is moved.
function(tarnview_command_link name)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
    file(MAKE_DIRECTORY \"\${bin}\")
    message(STATUS \"Linking: \${bin}/${name}\")
    file(CREATE_LINK \"../${TARNVIEW_INSTALL_DIR}/${name}\" \"\${bin}/${name}\" SYMBOLIC)
  ")
endfunction()

# A GoogleTest program; its cases become CTest tests when they run, not at build time.
function(tarnview_test target)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;PROPERTIES" ${ARGN})
  add_executable(${target} ${T_SOURCES})
  tarnview_defaults(${target})
  # Shared test support (common/testing/) is reachable from every test.
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${TARNVIEW_TEST_DIR})
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${TARNVIEW_TEST_DIR}
    PROPERTIES ${T_PROPERTIES})
endfunction()
