# The frame stream parser (the frame's layout and codec are wire/'s): plain
# C++, no Qt, shared with the device emulators.
add_library(tolvo_frame STATIC
  ${CMAKE_CURRENT_LIST_DIR}/QNProtocolBase.h
  ${CMAKE_CURRENT_LIST_DIR}/QNProtocolBase.cpp)
# Parselistener.h, the parser's listener, is netshell's (plain C++).
target_include_directories(tolvo_frame PUBLIC ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/netshell/link)
target_link_libraries(tolvo_frame PUBLIC tolvo_wire)
set_target_properties(tolvo_frame PROPERTIES AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)

# The frame protocol with the queue between link threads (netshell's
# tolvo_linkbase); not in a build without Qt (the Windows plug-in build).
if(TARGET Qt5::Core)
  add_library(tolvo_protocol INTERFACE)
  target_link_libraries(tolvo_protocol INTERFACE tolvo_frame tolvo_linkbase)
endif()
