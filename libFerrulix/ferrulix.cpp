// libFerrulix: the end-face analysis library. Its code lives in the topic folders; this file
// only gives the target a first source.
