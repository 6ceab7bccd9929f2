# Fails when a source that every game program shares is compiled more than
# once (or never) in the generated build: the game's code, the play harness,
# the notes hook and the test support are each one object, linked wherever
# they are needed.
#   cmake -DBUILD_FILE=<build.ninja> -DSOURCE_DIR=<tree> -P compiled_once.cmake
file(STRINGS ${BUILD_FILE} edges REGEX "^build [^:]+\\.o: [A-Za-z_]+COMPILER[^ ]* ")
set(compiled)
foreach(edge ${edges})
  string(REGEX REPLACE "^build [^:]+\\.o: [^ ]+ ([^ ]+).*" "\\1" source "${edge}")
  list(APPEND compiled ${source})
endforeach()
file(GLOB_RECURSE shared ${SOURCE_DIR}/game/objects/*.cpp ${SOURCE_DIR}/game/scripts/*.cpp
     ${SOURCE_DIR}/game/timelines/*.cpp ${SOURCE_DIR}/game/rooms/*.cpp ${SOURCE_DIR}/game/harness/*.cpp)
list(APPEND shared ${SOURCE_DIR}/game/notes.cpp ${SOURCE_DIR}/tests/support/test_environment.cpp)
set(wrong)
foreach(source ${shared})
  set(matches ${compiled})
  list(FILTER matches INCLUDE REGEX "^${source}$")
  list(LENGTH matches count)
  if(NOT count EQUAL 1)
    list(APPEND wrong "${source}: compiled ${count} times")
  endif()
endforeach()
list(LENGTH shared checked)
if(wrong)
  list(JOIN wrong "\n  " text)
  message(FATAL_ERROR "sources shared by the game's programs must compile exactly once:\n  ${text}")
endif()
message(STATUS "${checked} shared sources, each compiled once")
