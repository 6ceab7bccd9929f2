// Maps the texel's brightness onto a gradient strip, blending between its
// entries; the texel keeps its alpha and the vertex colour tints the result.
in vec4 v_colour;
in vec2 v_uv;
in vec2 v_position;

uniform sampler2D tex_grad;
uniform vec4 uni_uvs;  // left u, top v, right u, bottom v of the strip frame

// Strip entry k (0 for black .. 8 for white, fractions blend), read along
// the middle of the frame.
vec3 Strip(float k)
{
    float step = (uni_uvs.z - uni_uvs.x) / 9.0;
    vec2 at = vec2(uni_uvs.x + step * 0.5 + k * step, uni_uvs.y + (uni_uvs.w - uni_uvs.y) * 0.5);
    return texture(tex_grad, at).rgb;
}

float Brightness(vec4 c)
{
    return (c.r + c.g + c.b) * 0.3333333;
}

// Alpha in steps of 0.2.
float Posterised(float a)
{
    return floor(a * 5.0 + 0.25) * 0.2;
}

void main()
{
    vec4 t = texture(zk_BaseTexture, v_uv);
    zk_FragColour = vec4(Strip(8.0 * Brightness(t)), t.a) * v_colour;
}
