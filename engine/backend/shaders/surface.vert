// Per vertex: the surface colour times the ambient light (vBase, alpha in w) and times the
// sun (vSun), and the fog's view depth (vSun.w). Faces are flat or smooth and the sun is far,
// so per pixel only the shadow, a texture and point lights remain.
// The renderer puts the version and the feature defines (LIT, SHADOWS, TEXTURE, FOG, POINTS,
// TWO_SIDED, VERTEX_FOG) in front. With VERTEX_FOG, vSun.w is the fog's share before clamping instead.
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
uniform vec4 uUvScaleOffset;
uniform float uNormalBias;
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uCameraForward;
#ifdef VERTEX_FOG
uniform vec2 uFog;  // start, 1 / (end - start)
#endif
out vec4 vBase;
out vec4 vSun;
#ifdef TEXTURE
out vec2 vUv;
#endif
#ifdef SHADOWS
out vec3 vShadow;
#endif
#ifdef POINTS
out vec3 vWorld;
out vec3 vNormal;
#endif
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vec4 surface = uColor * aColor;
#ifdef LIT
    vec3 n = normalize(mat3(aModel) * aNormal);
#ifdef TWO_SIDED
    // Either side may face the sun; the lit side is the one it shines on.
    float sun = abs(dot(n, uToSun));
#else
    float sun = max(dot(n, uToSun), 0.0);
#endif
    vBase = vec4(surface.rgb * (uAmbient * (0.85 + 0.15 * n.y)), surface.a);
    vSun.rgb = surface.rgb * uSunColor * sun;
#else
    vBase = surface;
    vSun.rgb = vec3(0.0);
#endif
#ifndef TEXTURE
    vBase.rgb += uEmission;
#endif
    // Fog by depth along the view: an affine function of the position, so it interpolates exactly.
    vSun.w = dot(world.xyz - uCameraPosition, uCameraForward);
#ifdef VERTEX_FOG
    // Still affine, so it interpolates exactly; only the clamp is left to each pixel.
    vSun.w = (vSun.w - uFog.x) * uFog.y;
#endif
#ifdef TEXTURE
    vUv = aUv * uUvScaleOffset.xy + uUvScaleOffset.zw;
#endif
#ifdef SHADOWS
    // The shadow matrix maps straight into the map's 0..1 texture space (an orthographic
    // projection needs no divide); the push along the normal keeps lit faces off their own shadow.
    vShadow = (uShadowMatrix * vec4(world.xyz + n * uNormalBias, 1.0)).xyz;
#endif
#ifdef POINTS
    vWorld = world.xyz;
    vNormal = n;
#endif
    gl_Position = uViewProjection * world;
}
