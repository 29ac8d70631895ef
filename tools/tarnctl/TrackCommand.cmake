# tarnctl's "track" command, kept apart so that tarnctl links it as one library.
add_library(tarnctl_track STATIC ${CMAKE_CURRENT_LIST_DIR}/TrackCommand.cpp)
tarnview_defaults(tarnctl_track)
target_link_libraries(tarnctl_track PUBLIC common libwaypoint)

if(TARNVIEW_TESTS)
  tarnview_test(tarnctl_track_tests
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/TrackCommandTest.cpp
    LIBS tarnctl_track)
endif()
