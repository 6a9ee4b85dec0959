# AddressSanitizer and UndefinedBehaviorSanitizer for every target of this build.
add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
add_link_options(-fsanitize=address,undefined)
# Libraries are never unloaded in this build (see keep_modules.c): every program linking the
# engine gets it.
add_library(qt_keep_modules OBJECT ${CMAKE_CURRENT_LIST_DIR}/keep_modules.c)
