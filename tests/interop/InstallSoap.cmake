# Installs the npm package `soap` VERSION under PREFIX unless it is there.
# cmake -DPREFIX=dir -DVERSION=x.y.z -P InstallSoap.cmake
set(manifest ${PREFIX}/node_modules/soap/package.json)
if(EXISTS ${manifest})
  file(READ ${manifest} text)
  string(JSON installed GET "${text}" version)
  if(installed STREQUAL VERSION)
    return()
  endif()
endif()
find_program(NPM npm)
if(NOT NPM)
  message(FATAL_ERROR "npm is missing: run scripts/install-deps.sh")
endif()
file(MAKE_DIRECTORY ${PREFIX})
execute_process(COMMAND ${NPM} install --prefix ${PREFIX} --no-audit --no-fund --no-save --loglevel=error
                        soap@${VERSION}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "npm install soap@${VERSION} failed (${rc})")
endif()
