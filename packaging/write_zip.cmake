# Run by CPack once it has staged the package's files in CPACK_TEMPORARY_DIRECTORY, a
# folder named as the package: writes SHA256SUMS of every file there, then the ZIP of
# that folder. The ZIP's bytes depend only on the files: entries in sorted order, each
# with the commit's time (written as UTC whatever the time zone), no folder entries.
set(folder ${CPACK_TEMPORARY_DIRECTORY})
get_filename_component(folder_name ${folder} NAME)
get_filename_component(parent ${folder} DIRECTORY)
set(zip ${parent}/${CPACK_PACKAGE_FILE_NAME}.zip)

file(REMOVE ${folder}/SHA256SUMS)
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${folder} ${folder}/*)
list(SORT files)
set(sums "")
foreach(file IN LISTS files)
  file(SHA256 ${folder}/${file} hash)
  string(APPEND sums "${hash}  ${file}\n")
endforeach()
file(WRITE ${folder}/SHA256SUMS "${sums}")

list(APPEND files SHA256SUMS)
list(SORT files)
list(TRANSFORM files PREPEND ${folder_name}/)
list(JOIN files "\n" entries)
file(WRITE ${parent}/zip-entries.txt "${entries}\n")

# With SOURCE_DATE_EPOCH, cmake -E tar gives every time an entry holds (modified,
# accessed, created) that one; --mtime would set the first only.
file(REMOVE ${zip})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env TZ=UTC SOURCE_DATE_EPOCH=${CPACK_PAV_SOURCE_DATE_EPOCH}
          ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --files-from=zip-entries.txt
  WORKING_DIRECTORY ${parent}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Could not write ${zip}.")
endif()
set(CPACK_EXTERNAL_BUILT_PACKAGES ${zip})
