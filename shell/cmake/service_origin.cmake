# The service origin stands in the page's policy, the opener's scopes and the client as it is
# written, so it must be exactly an origin: scheme, host and an optional port, nothing after.
# Plain http only on this machine, as the page's client allows.
function(check_service_origin origin)
  set(problem "")
  if(NOT origin MATCHES "^(https?)://([a-z0-9]([a-z0-9.-]*[a-z0-9])?)(:([0-9]+))?$")
    set(problem "it is not a lower-case scheme://host[:port] with nothing after")
  else()
    set(scheme "${CMAKE_MATCH_1}")
    set(host "${CMAKE_MATCH_2}")
    set(port "${CMAKE_MATCH_5}")
    if(scheme STREQUAL "http" AND NOT host MATCHES "^(localhost|127\\.0\\.0\\.1)$")
      set(problem "plain http is only for localhost and 127.0.0.1")
    elseif(NOT port STREQUAL "" AND (NOT port MATCHES "^[1-9][0-9]*$" OR port GREATER 65535))
      set(problem "the port must be a number from 1 to 65535")
    elseif((scheme STREQUAL "https" AND port STREQUAL "443") OR (scheme STREQUAL "http" AND port STREQUAL "80"))
      set(problem "the scheme's own port is left out of an origin")
    endif()
  endif()
  if(problem)
    message(FATAL_ERROR "QUILLORY_SERVICE_ORIGIN \"${origin}\" is not a service origin: ${problem} "
                        "(for example https://quillory.app or http://127.0.0.1:47815).")
  endif()
endfunction()
