# utf8proc for a cross build. The system's library is built for the build
# machine, so for another target it is compiled from its sources: Debian's
# source package, unpacked by tools/fetch_utf8proc.sh, named by
# NARROWTAB_UTF8PROC_SOURCE_DIR. A native build uses the system's library.
set(NARROWTAB_UTF8PROC_SOURCE_DIR "" CACHE PATH "utf8proc sources to compile for a cross build")
if(NARROWTAB_UTF8PROC_SOURCE_DIR)
  enable_language(C)
  add_library(narrowtab_utf8proc STATIC ${NARROWTAB_UTF8PROC_SOURCE_DIR}/utf8proc.c)
  target_compile_definitions(narrowtab_utf8proc PUBLIC UTF8PROC_STATIC)
  target_include_directories(narrowtab_utf8proc PUBLIC ${NARROWTAB_UTF8PROC_SOURCE_DIR})
  set(NARROWTAB_UTF8PROC_INCLUDE_DIR ${NARROWTAB_UTF8PROC_SOURCE_DIR})
  set(NARROWTAB_UTF8PROC_LIBRARY narrowtab_utf8proc)
elseif(CMAKE_CROSSCOMPILING)
  message(FATAL_ERROR "a cross build compiles utf8proc from its sources: configure with "
                      "-DNARROWTAB_UTF8PROC_SOURCE_DIR=\"$(tools/fetch_utf8proc.sh DIR)\"")
endif()
