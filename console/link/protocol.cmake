add_library(tolvo_protocol INTERFACE)
