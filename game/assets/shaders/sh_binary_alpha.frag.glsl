// The coloured texel with its alpha rounded to 0 or 1.
in vec4 v_colour;
in vec2 v_uv;
in vec2 v_position;

void main()
{
    vec4 c = v_colour * texture(zk_BaseTexture, v_uv);
    zk_FragColour = vec4(c.rgb, floor(c.a + 0.5));
}
