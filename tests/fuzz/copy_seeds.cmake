# Copies the fuzzer's seed inputs, read-only, into a folder that holds nothing else:
#   cmake -DSEEDS=folder "-DFILES=a;b;c" -P copy_seeds.cmake
file(REMOVE_RECURSE "${SEEDS}")
file(COPY ${FILES} DESTINATION "${SEEDS}" FILE_PERMISSIONS OWNER_READ GROUP_READ WORLD_READ)
