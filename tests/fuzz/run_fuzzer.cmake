# Runs the LoadPacked fuzzer once as the fuzz test:
#   cmake -DFUZZER=... -DSEEDS=... -DCORPUS=... -DRUNS=... -DSEED=... -DSECONDS=... -P run_fuzzer.cmake
# The seeds are only read; the inputs the run finds go to CORPUS, emptied first, so that every run
# of the same tree starts from the same inputs and, with a fixed seed and number of runs, does the
# same work (the corpus is not reloaded, which would go by the clock). SECONDS bounds the run on a
# slow machine. A crash, a leak or a sanitizer report ends the fuzzer with a non-zero status, which
# fails the test.
file(REMOVE_RECURSE "${CORPUS}")
file(MAKE_DIRECTORY "${CORPUS}")
set(ENV{ASAN_OPTIONS} detect_leaks=1)
execute_process(
  COMMAND "${FUZZER}" -runs=${RUNS} -max_total_time=${SECONDS} -seed=${SEED} -reload=0
          -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 "${CORPUS}" "${SEEDS}"
  RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "The fuzzer ended with ${status}")
endif()
