// Black, as opaque as the colour is dark: white vanishes, black stays.
in vec4 v_colour;
in vec2 v_uv;
in vec2 v_position;

void main()
{
    vec4 c = texture(zk_BaseTexture, v_uv) * v_colour;
    zk_FragColour = vec4(0.0, 0.0, 0.0, (3.0 - (c.r + c.g + c.b)) / 3.0 * c.a);
}
