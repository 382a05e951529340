# Helpers that keep every folder's CMakeLists to its own sources and arrows.
#
# The layer rule lives in the library names: a library whose name ends in
# "_qt" holds Qt code; every other library is core code and must not reach Qt
# through its link interface, not even indirectly. vestra_check_core_libraries()
# (called once all folders are added) fails the configure step when one does,
# so the rule cannot rot one convenient link at a time.

# vestra_library(name SOURCES ... DEPENDS ...): the static library of one folder
# (or of one layer of it: the core library and its "<name>_qt" sibling).
function(vestra_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS})
  if(NOT name MATCHES "_qt$")
    # Core code has no Q_OBJECT to process, and moc must not find one.
    set_target_properties(${name} PROPERTIES AUTOMOC OFF AUTORCC OFF AUTOUIC OFF)
    set_property(GLOBAL APPEND PROPERTY VESTRA_CORE_LIBRARIES ${name})
  endif()
endfunction()

# The link items a target hands on to whoever links it, without the
# generator-expression wrappers CMake adds for static libraries.
function(_vestra_link_items target out)
  get_target_property(items ${target} INTERFACE_LINK_LIBRARIES)
  if(NOT items)
    set(items "")
  endif()
  get_target_property(type ${target} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${target} LINK_LIBRARIES)
    if(own)
      list(APPEND items ${own})
    endif()
  endif()
  set(result "")
  foreach(item IN LISTS items)
    string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
    string(REGEX REPLACE "^\\$<BUILD_INTERFACE:(.*)>$" "\\1" item "${item}")
    if(item AND NOT item MATCHES "^\\$<")
      list(APPEND result "${item}")
    endif()
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# Fails the configure step when a core library reaches a Qt target or a
# "_qt" library through its link interface; names the path that does.
function(vestra_check_core_libraries)
  get_property(cores GLOBAL PROPERTY VESTRA_CORE_LIBRARIES)
  set(failures "")
  foreach(core IN LISTS cores)
    set(queue ${core})
    set(seen "")
    set(path_${core} ${core})
    while(queue)
      list(POP_FRONT queue current)
      if(current IN_LIST seen)
        continue()
      endif()
      list(APPEND seen ${current})
      if(NOT current STREQUAL core AND (current MATCHES "^Qt[0-9]*::" OR current MATCHES "_qt$"))
        list(APPEND failures "  ${core} reaches ${current} through ${path_${current}}")
        break()
      endif()
      if(NOT TARGET ${current})
        continue()
      endif()
      _vestra_link_items(${current} next)
      foreach(item IN LISTS next)
        if(NOT item IN_LIST seen AND NOT DEFINED path_${item})
          set(path_${item} "${path_${current}} -> ${item}")
        endif()
        list(APPEND queue ${item})
      endforeach()
    endwhile()
    foreach(name IN LISTS seen queue)
      unset(path_${name})
    endforeach()
  endforeach()
  if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "Core libraries must not link Qt (put Qt code in a \"_qt\" library):\n${text}")
  endif()
endfunction()

# vestra_test(name SOURCES ... DEPENDS ...): one GoogleTest binary, its cases
# found by CTest. Qt tests run offscreen; every test gets a private registry.
function(vestra_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPENDS} vestra_test_support GTest::gtest)
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VESTRA_TEST_BINARY_DIR=${PROJECT_BINARY_DIR}"
               TIMEOUT 300)
endfunction()
