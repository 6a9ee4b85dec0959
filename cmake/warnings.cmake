# Every target of ours builds with these warnings, and a warning fails the build.
add_library(qt_warnings INTERFACE)
target_compile_options(qt_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wnull-dereference -Wformat=2 -Werror)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports false "may be used uninitialized" inside std::variant and std::function.
  target_compile_options(qt_warnings INTERFACE -Wno-maybe-uninitialized)
endif()
