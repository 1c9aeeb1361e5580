# Embedded resources (a juce_add_binary_data target) join here.
set(QUOR_RESOURCE_LIBS)
