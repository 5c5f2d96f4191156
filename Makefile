# The two commands of the project. Both install the Debian packages they lack (as root or
# through sudo), configure and build.
.PHONY: run test

# Runs the saver full screen under Wine (on a private Xvfb with a screenshot when there is no
# display).
run:
	@scripts/run.sh

# Builds everything and runs every test; the last line counts them all.
test:
	@scripts/test.sh
