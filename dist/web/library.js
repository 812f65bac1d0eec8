// SDL's browser scripts call helpers of emscripten's own library that the linker brings in only
// for emscripten's copy of SDL; naming them here brings them in for ours.
mergeInto(LibraryManager.library, {
  webSdlHelpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  webSdlHelpers: function () {},
});
