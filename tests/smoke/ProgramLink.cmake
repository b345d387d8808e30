# The program links screens, game and sprites whole, and the same libraries also arrive through
# other libraries' dependencies as plain ones, which CMake (3.24+) refuses to generate.  Until
# the program's own link line settles this, the three are linked plainly there and loaded whole
# ahead of everything here (an archive loaded whole first leaves nothing for its later plain
# occurrences to add).  Included wherever the program may be configured without the other.
if(TARGET tesselar)
  get_property(tesselar_override TARGET tesselar PROPERTY LINK_LIBRARY_OVERRIDE)
  get_property(tesselar_libs TARGET tesselar PROPERTY LINK_LIBRARIES)
  # Only while the program asks for whole archives through $<LINK_LIBRARY:WHOLE_ARCHIVE,...>
  # and nothing has settled the conflict yet.
  if(NOT tesselar_override AND "${tesselar_libs}" MATCHES "LINK_LIBRARY:WHOLE_ARCHIVE")
    set_property(TARGET tesselar PROPERTY LINK_LIBRARY_OVERRIDE "DEFAULT,screens,game,sprites")
    set(tesselar_whole "")
    foreach(lib screens game sprites)
      get_target_property(lib_type ${lib} TYPE)
      if(lib_type STREQUAL "STATIC_LIBRARY")
        string(APPEND tesselar_whole " $<TARGET_FILE:${lib}>")
      endif()
    endforeach()
    set_property(TARGET tesselar APPEND PROPERTY LINK_OPTIONS
                 "SHELL:-Wl,--whole-archive${tesselar_whole} -Wl,--no-whole-archive")
  endif()
endif()
