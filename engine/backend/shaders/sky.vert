#version 330 core
// A grid over the screen; each vertex takes the gradient colour of its view direction.
layout(location = 0) in vec2 aPosition;
uniform mat4 uInverseViewProjection;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
void main() {
    vec4 nearPoint = uInverseViewProjection * vec4(aPosition, -1.0, 1.0);
    vec4 farPoint = uInverseViewProjection * vec4(aPosition, 1.0, 1.0);
    float y = normalize(farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w).y;
    vColor = y >= 0.0 ? mix(uHorizon, uTop, pow(y, 0.6)) : mix(uHorizon, uGround, pow(-y, 0.4));
    gl_Position = vec4(aPosition, 1.0, 1.0);
}
