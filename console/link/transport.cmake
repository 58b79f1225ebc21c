# Serial handlers, connectors, the port catalogue and auto-detection.
# ConnectHelper joins a PortHandler with a UdpHandler, so tolvo_link links
# tolvo_netshell (netshell/udp), never the other way round.
add_library(tolvo_link STATIC
  ${CMAKE_CURRENT_LIST_DIR}/DeviceTypes.h
  ${CMAKE_CURRENT_LIST_DIR}/OpenListener.h
  ${CMAKE_CURRENT_LIST_DIR}/PortHandler.h
  ${CMAKE_CURRENT_LIST_DIR}/PortHandler.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ConnectHelper.h
  ${CMAKE_CURRENT_LIST_DIR}/ConnectHelper.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialPortCatalogue.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialPortCatalogue.cpp
  ${CMAKE_CURRENT_LIST_DIR}/AutoOpenSerialPort.h
  ${CMAKE_CURRENT_LIST_DIR}/AutoOpenSerialPort.cpp
  ${CMAKE_CURRENT_LIST_DIR}/SerialReconnector.h
  ${CMAKE_CURRENT_LIST_DIR}/SerialReconnector.cpp)
target_include_directories(tolvo_link PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tolvo_link PUBLIC tolvo_netshell tolvo_protocol tolvo_recorder tolvo_core
  Qt5::Core Qt5::Network Qt5::SerialPort)
