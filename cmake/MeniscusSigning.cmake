# Signing of the Windows programs (Meniscus.scr, Uninstall.exe, MeniscusSetup.exe) with
# osslsigncode, when a certificate is given; unsigned otherwise. Each setting may come from the
# environment variable of the same name at the first configure:
#   MENISCUS_SIGNING_CERTIFICATE    a PKCS#12 file holding the certificate and its key
#   MENISCUS_SIGNING_PASSWORD_FILE  a file holding the PKCS#12 password (only its name is given
#                                   to the build, never the password)
#   MENISCUS_TIMESTAMP_URL          an RFC 3161 time-stamp server, for releases; empty: none
set(MENISCUS_SIGNING_CERTIFICATE "$ENV{MENISCUS_SIGNING_CERTIFICATE}" CACHE FILEPATH
    "PKCS#12 file to sign the Windows programs with; empty leaves them unsigned")
set(MENISCUS_SIGNING_PASSWORD_FILE "$ENV{MENISCUS_SIGNING_PASSWORD_FILE}" CACHE FILEPATH
    "File holding the password of MENISCUS_SIGNING_CERTIFICATE")
set(MENISCUS_TIMESTAMP_URL "$ENV{MENISCUS_TIMESTAMP_URL}" CACHE STRING
    "RFC 3161 time-stamp server for the signatures; empty: no time stamp")
set(MENISCUS_SIGN_SCRIPT ${PROJECT_SOURCE_DIR}/scripts/sign-windows-file.sh)

if(MENISCUS_SIGNING_CERTIFICATE)
  find_program(MENISCUS_OSSLSIGNCODE osslsigncode REQUIRED NO_CMAKE_FIND_ROOT_PATH)
  if(NOT MENISCUS_SIGNING_PASSWORD_FILE)
    message(FATAL_ERROR "MENISCUS_SIGNING_CERTIFICATE needs MENISCUS_SIGNING_PASSWORD_FILE")
  endif()
endif()

# meniscus_signing_command(OUT CERTIFICATE PASSWORD_FILE [TIMESTAMP_URL]): in OUT, the command
# that signs one file in place, to be followed by the file's path.
function(meniscus_signing_command out certificate password_file)
  set(command sh ${MENISCUS_SIGN_SCRIPT})
  if(ARGV3)
    list(APPEND command --timestamp ${ARGV3})
  endif()
  set(${out} ${command} ${certificate} ${password_file} PARENT_SCOPE)
endfunction()

# Signs the target's file after every link, when a certificate is given.
function(meniscus_sign_after_build target)
  if(MENISCUS_SIGNING_CERTIFICATE)
    meniscus_signing_command(sign ${MENISCUS_SIGNING_CERTIFICATE}
                             ${MENISCUS_SIGNING_PASSWORD_FILE} "${MENISCUS_TIMESTAMP_URL}")
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${sign} $<TARGET_FILE:${target}>
                       COMMENT "Signing $<TARGET_FILE_NAME:${target}>" VERBATIM)
  endif()
endfunction()
