{"name": "Unlit/Texture"}
