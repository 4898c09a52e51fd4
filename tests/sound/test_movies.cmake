# The movies the movie tests play, made by the ffmpeg program from its test picture and a
# sine tone into build/test-movies: two seconds of 160 × 120 at 25 frames a second, in the
# containers and codecs that games shipped and that players re-encode to. sound.wav has no
# video stream.
find_program(VELA_FFMPEG ffmpeg REQUIRED)
set(VELA_TEST_MOVIES_DIR ${CMAKE_BINARY_DIR}/test-movies)
set(VELA_TEST_MOVIE_PICTURE testsrc=size=160x120:rate=25:duration=2)
set(VELA_TEST_MOVIE_TONE sine=frequency=440:sample_rate=44100:duration=2)
set(VELA_TEST_MOVIE_RECIPES
  "mpeg1.mpg|-c:v mpeg1video -q:v 2 -c:a mp2 -b:a 128k"
  "mpeg4.avi|-c:v mpeg4 -q:v 2 -c:a pcm_s16le"
  "msmpeg4.avi|-c:v msmpeg4 -q:v 2 -c:a adpcm_ms"
  "mjpeg.avi|-c:v mjpeg -q:v 3 -c:a pcm_u8"
  "h264.mp4|-c:v libx264 -preset veryfast -pix_fmt yuv420p -g 10 -c:a aac"
  "vp9.webm|-c:v libvpx-vp9 -deadline realtime -cpu-used 8 -g 10 -c:a libopus"
  "theora.ogv|-c:v libtheora -q:v 7 -g 10 -c:a libvorbis")
set(VELA_TEST_MOVIE_FILES)
foreach(recipe ${VELA_TEST_MOVIE_RECIPES})
  string(FIND "${recipe}" "|" bar)
  string(SUBSTRING "${recipe}" 0 ${bar} name)
  math(EXPR bar "${bar} + 1")
  string(SUBSTRING "${recipe}" ${bar} -1 codecs)
  separate_arguments(codecs UNIX_COMMAND "${codecs}")
  set(output ${VELA_TEST_MOVIES_DIR}/${name})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${VELA_TEST_MOVIES_DIR}
    COMMAND ${VELA_FFMPEG} -v error -y -f lavfi -i ${VELA_TEST_MOVIE_PICTURE} -f lavfi -i ${VELA_TEST_MOVIE_TONE}
            ${codecs} -shortest ${output}
    COMMENT "Making test movie ${name}")
  list(APPEND VELA_TEST_MOVIE_FILES ${output})
endforeach()
add_custom_command(OUTPUT ${VELA_TEST_MOVIES_DIR}/sound.wav
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VELA_TEST_MOVIES_DIR}
  COMMAND ${VELA_FFMPEG} -v error -y -f lavfi -i ${VELA_TEST_MOVIE_TONE} ${VELA_TEST_MOVIES_DIR}/sound.wav
  COMMENT "Making test sound without video")
list(APPEND VELA_TEST_MOVIE_FILES ${VELA_TEST_MOVIES_DIR}/sound.wav)
add_custom_target(test_movies DEPENDS ${VELA_TEST_MOVIE_FILES})
