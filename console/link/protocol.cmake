# The frame stream parser (the frame's layout and codec are wire/'s): plain
# C++, no Qt, shared with the device emulators.
add_library(tolvo_frame STATIC
  ${CMAKE_CURRENT_LIST_DIR}/Parselistener.h
  ${CMAKE_CURRENT_LIST_DIR}/QNProtocolBase.h
  ${CMAKE_CURRENT_LIST_DIR}/QNProtocolBase.cpp)
target_include_directories(tolvo_frame PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tolvo_frame PUBLIC tolvo_wire)
set_target_properties(tolvo_frame PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# The queue between link threads (Qt: recursive mutex, logging category);
# not in a build without Qt (the Windows plug-in build).
if(TARGET Qt5::Core)
  add_library(tolvo_protocol STATIC
    ${CMAKE_CURRENT_LIST_DIR}/Block.h
    ${CMAKE_CURRENT_LIST_DIR}/FrameQueue.h
    ${CMAKE_CURRENT_LIST_DIR}/FrameQueue.cpp)
  target_link_libraries(tolvo_protocol PUBLIC tolvo_frame Qt5::Core)
endif()
