# Include directions inside a library, where the link-level layer checks cannot see them: the files of the
# first folder of a rule may not include headers of the second. Run by the test suite as
#   cmake -DSOURCE_DIR=<source root> -P cmake/include_directions.cmake
set(rules
  "relations/interval:relations/eval"  # the interval kernel sits below the evaluator that runs it
  "platform/memory:platform/events"    # the allocator sits below the timers and listeners
)
set(broken FALSE)
foreach(rule IN LISTS rules)
  string(REPLACE ":" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(GET parts 1 forbidden)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  if(NOT files)
    message(SEND_ERROR "${folder}/ holds no sources: the rule checks nothing")
    set(broken TRUE)
  endif()
  foreach(file IN LISTS files)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]${forbidden}/")
    file(RELATIVE_PATH shown "${SOURCE_DIR}" "${file}")
    foreach(line IN LISTS lines)
      message(SEND_ERROR "${shown}: ${line}: ${folder}/ may not include ${forbidden}/")
      set(broken TRUE)
    endforeach()
  endforeach()
endforeach()
if(broken)
  message(FATAL_ERROR "include directions broken")
endif()
