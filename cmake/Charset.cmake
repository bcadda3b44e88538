# The system's own code keeps its fixed texts as GB bytes at run time while the
# sources stay UTF-8 (see DESIGN.md, "Text, code pages and paths").
function(krop_gb_charset target)
  target_compile_options(${target} PRIVATE -finput-charset=UTF-8 -fexec-charset=GBK)
endfunction()
