# Every target of ours builds with these warnings, and a warning fails the build.
add_library(qt_warnings INTERFACE)
target_compile_options(qt_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
  -Wnull-dereference -Wformat=2 -Werror)
