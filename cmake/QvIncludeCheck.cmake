# The layering rule the include lines must keep, checked at configure time by qv_library and
# qv_test_suite and again at build time, whenever one of the checked files changes:
# - a file includes project headers only from its own folder and from the folders it is allowed
#   (a library: the layers its DEPENDS names; a test suite: what its layer reaches);
# - a library uses every layer its DEPENDS names;
# - only the sources of host/media include SDL, FreeType, fontconfig or FluidSynth headers, only
#   those of host/gtk GTK, GLib or WebKit headers, only the sources of those two X11 headers (the
#   window and the browser laid into it are X11 windows), and no header does, so that no type of
#   theirs crosses into the layers above.
#
# Run as a script: cmake -DQV_CHECK_ARGS=<file> -P QvIncludeCheck.cmake, where the file sets
# QV_CHECK_NAME, QV_CHECK_ROOT, QV_CHECK_FILES, QV_CHECK_ALLOWED and QV_CHECK_USES.

cmake_policy(VERSION 3.25)

set(QV_PLATFORM_WRAPPER host/media)
set(QV_PLATFORM_HEADERS "^(SDL|SDL2/|ft2build\\.h$|freetype|fontconfig/|fluidsynth)")
set(QV_TOOLKIT_WRAPPER host/gtk)
set(QV_TOOLKIT_HEADERS "^(gtk/|gdk/|glib|gio/|webkit2/|libsoup/)")
set(QV_X11_HEADERS "^(X11/|xcb/)")

# Sets <result> to the problems of the files (an empty list when they keep the rule).
function(qv_include_problems result name root files allowed uses)
  set(problems "")
  set(used "")
  list(JOIN allowed ", " allowed_text)
  list(REMOVE_ITEM files "")
  foreach(file IN LISTS files)
    file(RELATIVE_PATH path ${root} ${file})
    get_filename_component(folder ${path} DIRECTORY)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      if(line MATCHES "include[ \t]*\"([^\"]+)\"")
        set(header ${CMAKE_MATCH_1})
        get_filename_component(owner ${header} DIRECTORY)
        if(owner IN_LIST allowed)
          list(APPEND used ${owner})
        else()
          list(APPEND problems "${path} includes \"${header}\": ${name} may include only from ${allowed_text}")
        endif()
      elseif(line MATCHES "include[ \t]*<([^>]+)>")
        set(header ${CMAKE_MATCH_1})
        if(header MATCHES "${QV_PLATFORM_HEADERS}" AND (NOT folder STREQUAL QV_PLATFORM_WRAPPER OR path MATCHES "\\.h$"))
          list(APPEND problems "${path} includes <${header}>: only the sources of ${QV_PLATFORM_WRAPPER} include SDL, FreeType, fontconfig or FluidSynth headers")
        endif()
        if(header MATCHES "${QV_TOOLKIT_HEADERS}" AND (NOT folder STREQUAL QV_TOOLKIT_WRAPPER OR path MATCHES "\\.h$"))
          list(APPEND problems "${path} includes <${header}>: only the sources of ${QV_TOOLKIT_WRAPPER} include GTK, GLib or WebKit headers")
        endif()
        if(header MATCHES "${QV_X11_HEADERS}" AND (NOT (folder STREQUAL QV_PLATFORM_WRAPPER OR folder STREQUAL QV_TOOLKIT_WRAPPER)
                                                   OR path MATCHES "\\.h$"))
          list(APPEND problems "${path} includes <${header}>: only the sources of ${QV_PLATFORM_WRAPPER} and ${QV_TOOLKIT_WRAPPER} include X11 headers")
        endif()
      endif()
    endforeach()
  endforeach()
  foreach(layer IN LISTS uses)
    if(NOT layer IN_LIST used)
      list(APPEND problems "${name} depends on ${layer} but includes none of its headers")
    endif()
  endforeach()
  set(${result} "${problems}" PARENT_SCOPE)
endfunction()

# Fails with every problem of the files, one a line.
function(qv_require_layering name root files allowed uses)
  qv_include_problems(problems "${name}" "${root}" "${files}" "${allowed}" "${uses}")
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Layering broken:\n  ${text}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  include(${QV_CHECK_ARGS})
  qv_require_layering("${QV_CHECK_NAME}" "${QV_CHECK_ROOT}" "${QV_CHECK_FILES}" "${QV_CHECK_ALLOWED}"
                      "${QV_CHECK_USES}")
endif()
