// The renderer puts the version and the feature defines in front (see surface.vert).
in vec4 vBase;
in vec4 vSun;
#ifdef TEXTURE
in vec2 vUv;
uniform sampler2D uTexture;
uniform vec3 uEmission;
#endif
#ifdef SHADOWS
in vec3 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
#endif
#ifdef FOG
#ifndef VERTEX_FOG
uniform vec2 uFog;  // start, 1 / (end - start)
#endif
uniform vec3 uFogColor;
#endif
#ifdef POINTS
in vec3 vWorld;
in vec3 vNormal;
uniform vec4 uColor;
uniform int uPointCount;
uniform vec4 uPointPositionRange[4];
uniform vec4 uPointColor[4];
uniform vec4 uPointDirectionCos[4];
#endif
out vec4 fragColor;
void main() {
    vec3 sun = vSun.rgb;
#ifdef SHADOWS
    float depthRef = min(vShadow.z, 1.0);
#ifdef SOFT_SHADOWS
    // Four filtered compares around the point widen the penumbra to about three texels.
    vec2 spread = 0.75 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.25 * (texture(uShadowMap, vec3(vShadow.xy + vec2(-spread.x, -spread.y), depthRef)) +
                        texture(uShadowMap, vec3(vShadow.xy + vec2(spread.x, -spread.y), depthRef)) +
                        texture(uShadowMap, vec3(vShadow.xy + vec2(-spread.x, spread.y), depthRef)) +
                        texture(uShadowMap, vec3(vShadow.xy + vec2(spread.x, spread.y), depthRef)));
#else
    float lit = texture(uShadowMap, vec3(vShadow.xy, depthRef));
#endif
    sun *= 1.0 - uShadowStrength * (1.0 - lit);
#endif
    vec4 color = vec4(vBase.rgb + sun, vBase.a);
#ifdef POINTS
    vec3 n = normalize(gl_FrontFacing ? vNormal : -vNormal);
    vec3 points = vec3(0.0);
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPositionRange[i].xyz - vWorld;
        float dist = length(toLight);
        vec3 l = toLight / max(dist, 1e-4);
        float fall = clamp(1.0 - dist / uPointPositionRange[i].w, 0.0, 1.0);
        float cone = 1.0;
        if (uPointDirectionCos[i].w > -1.0) {
            float c = dot(-l, uPointDirectionCos[i].xyz);
            cone = smoothstep(uPointDirectionCos[i].w, mix(uPointDirectionCos[i].w, 1.0, 0.15), c);
        }
        points += uPointColor[i].rgb * max(dot(n, l), 0.0) * fall * fall * cone;
    }
    color.rgb += uColor.rgb * points;
#endif
#ifdef TEXTURE
    color *= texture(uTexture, vUv);
    color.rgb += uEmission;
#endif
#ifdef VERTEX_FOG
    color.rgb = mix(color.rgb, uFogColor, clamp(vSun.w, 0.0, 1.0));
#elif defined(FOG)
    color.rgb = mix(color.rgb, uFogColor, clamp((vSun.w - uFog.x) * uFog.y, 0.0, 1.0));
#endif
    fragColor = color;
}
