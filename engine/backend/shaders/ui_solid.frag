#version 330 core
// Runs at full coverage: no atlas read.
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
