# Parameter ids, ranges and texts: the ground floor every other folder reads.
set(QUOR_PARAMETERS_SOURCES
    parameters/ParameterLayout.cpp)
