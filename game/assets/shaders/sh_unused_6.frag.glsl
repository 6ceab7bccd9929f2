// Kept at its index and never selected: draws as without a shader.
in vec4 v_colour;
in vec2 v_uv;
in vec2 v_position;

void main()
{
    zk_FragColour = v_colour * texture(zk_BaseTexture, v_uv);
}
