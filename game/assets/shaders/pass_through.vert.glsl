// Every game shader's vertex stage: the position through the runner's
// matrices, colour, texture coordinate and room position passed on as given.
out vec4 v_colour;
out vec2 v_uv;
out vec2 v_position;

void main()
{
    gl_Position = zk_Matrices[MATRIX_WORLD_VIEW_PROJECTION] * vec4(in_Position, 1.0);
    v_colour = in_Colour;
    v_uv = in_TextureCoord;
    v_position = in_Position.xy;
}
