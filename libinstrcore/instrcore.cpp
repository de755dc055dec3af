// libinstrcore: the measurement-process framework. The library's code lives in its topic
// folders; this file only gives the target a first source.
