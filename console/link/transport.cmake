add_library(tolvo_link INTERFACE)
