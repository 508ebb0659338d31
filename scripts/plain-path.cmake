# Shared by the install and uninstall scripts: a path without "//", "." and a trailing "/".
function(brinquell_plain_path path out)
  cmake_path(NORMAL_PATH path)
  string(REGEX REPLACE "(.)/+$" "\\1" path "${path}")
  set(${out} "${path}" PARENT_SCOPE)
endfunction()
