# cmake -P: the check of the service origin setting, over origins it takes and ones it refuses.
cmake_minimum_required(VERSION 3.25)
# Each origin is checked in a cmake -P of its own, as a configure would stop on it.
include("${CMAKE_CURRENT_LIST_DIR}/../cmake/service_origin.cmake")
if(DEFINED ORIGIN)
  check_service_origin("${ORIGIN}")
  return()
endif()

set(accepted "https://quillory.app" "https://api.quillory.app:8443" "http://127.0.0.1:47815" "http://localhost")
set(refused
    "https://quillory.app/"
    "https://quillory.app/api"
    "https://quillory.app?x=1"
    "https://quillory.app#top"
    "https://user@quillory.app"
    "https://quillory.app:"
    "https://quillory.app:70000"
    "https://quillory.app:443"
    "HTTPS://quillory.app"
    "http://quillory.app"
    "ftp://quillory.app"
    "quillory.app"
    " https://quillory.app")

set(failures "")
foreach(origin IN LISTS accepted refused)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" "-DORIGIN=${origin}" -P "${CMAKE_CURRENT_LIST_FILE}"
    RESULT_VARIABLE result ERROR_VARIABLE output)
  if(origin IN_LIST accepted)
    if(NOT result EQUAL 0)
      string(APPEND failures "\n  refused \"${origin}\": ${output}")
    endif()
  elseif(result EQUAL 0 OR NOT output MATCHES "QUILLORY_SERVICE_ORIGIN \"")
    string(APPEND failures "\n  took \"${origin}\" (${result}): ${output}")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The service origin check is wrong:${failures}")
endif()
