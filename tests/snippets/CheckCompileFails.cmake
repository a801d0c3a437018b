# Compiles one case of a snippet (KS_CASE and KS_CASE_<case> defined) with a host's
# flags. The case "valid" must compile; every other case must be refused as a call of
# a deleted function, not for some other reason (a missing header, a typo).
# Run as: cmake -DCXX=<compiler> -DFLAGS=<file> -DSOURCE=<file> -DCASE=<name> -P CheckCompileFails.cmake
cmake_policy(VERSION 3.20)
file(STRINGS ${FLAGS} flags)
# The system folder as -I would hide the C++ headers' own #include_next.
list(FILTER flags EXCLUDE REGEX "^(-I/usr/include)?$")
execute_process(COMMAND ${CXX} ${flags} -DKS_CASE -DKS_CASE_${CASE} -fsyntax-only ${SOURCE}
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(CASE STREQUAL "valid")
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "the valid uses do not compile:\n${err}")
  endif()
  return()
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "case ${CASE} compiles: the setter takes a value that is no colour")
endif()
if(NOT err MATCHES "use of deleted function")
  message(FATAL_ERROR "case ${CASE} fails for another reason than the refused setter:\n${err}")
endif()
