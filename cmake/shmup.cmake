# Sources of a library part: every .cpp/.c below a folder, picked up as files
# are added so that new code needs no edit here.
function(shmup_glob_sources out dir)
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.c)
  set(${out} ${srcs} PARENT_SCOPE)
endfunction()
